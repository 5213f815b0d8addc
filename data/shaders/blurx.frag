#version 110
// Gaussian along x over 13 texels: the middle one, and six on each side with the weights
// 0.0973, 0.0973, 0.1216, 0.0270, 0.0270, 0.0162 (the glow reaches a few pixels further than a plain
// nine-texel kernel would). The corner is drawn one texel a pixel, so every read lands on the middle
// of a texel and is made unfiltered: thirteen plain reads cost the software renderers less than
// seven filtered ones between pairs of texels would.
uniform sampler2D source_tex;
uniform float width;

void main()
{
    vec2 t = gl_TexCoord[0].st;
    vec2 d = vec2(1.0 / width, 0.0);
    vec3 c = texture2D(source_tex, t).rgb * 0.2270270;
    c += (texture2D(source_tex, t + d).rgb + texture2D(source_tex, t - d).rgb) * 0.0972973;
    c += (texture2D(source_tex, t + 2.0 * d).rgb + texture2D(source_tex, t - 2.0 * d).rgb) * 0.0972973;
    c += (texture2D(source_tex, t + 3.0 * d).rgb + texture2D(source_tex, t - 3.0 * d).rgb) * 0.1216216;
    c += (texture2D(source_tex, t + 4.0 * d).rgb + texture2D(source_tex, t - 4.0 * d).rgb) * 0.0270270;
    c += (texture2D(source_tex, t + 5.0 * d).rgb + texture2D(source_tex, t - 5.0 * d).rgb) * 0.0270270;
    c += (texture2D(source_tex, t + 6.0 * d).rgb + texture2D(source_tex, t - 6.0 * d).rgb) * 0.0162162;
    gl_FragColor = vec4(c, 1.0);
}
