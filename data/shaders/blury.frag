#version 110
// Nine-tap Gaussian along y; taps 1.5 texels apart so the glow reaches a few pixels further.
uniform sampler2D source_tex;
uniform float height;

void main()
{
    vec2 t = gl_TexCoord[0].st;
    vec2 texelStep = vec2(0.0, 1.0 / height) * 1.5;
    vec3 c = texture2D(source_tex, t).rgb * 0.2270270;
    c += (texture2D(source_tex, t + texelStep).rgb + texture2D(source_tex, t - texelStep).rgb) * 0.1945946;
    c += (texture2D(source_tex, t + texelStep * 2.0).rgb + texture2D(source_tex, t - texelStep * 2.0).rgb) * 0.1216216;
    c += (texture2D(source_tex, t + texelStep * 3.0).rgb + texture2D(source_tex, t - texelStep * 3.0).rgb) * 0.0540540;
    c += (texture2D(source_tex, t + texelStep * 4.0).rgb + texture2D(source_tex, t - texelStep * 4.0).rgb) * 0.0162162;
    gl_FragColor = vec4(c, 1.0);
}
