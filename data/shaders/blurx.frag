#version 110
// Gaussian along x over 13 texels: the middle one, and six on each side with the weights
// 0.0973, 0.0973, 0.1216, 0.0270, 0.0270, 0.0162 (the glow reaches a few pixels further than a plain
// nine-texel kernel would). A linear-filtered read between two neighbouring texels weighs them in
// the ratio of its position, so each pair of texels costs one read: seven reads for thirteen texels.
uniform sampler2D source_tex;
uniform float width;

void main()
{
    vec2 t = gl_TexCoord[0].st;
    vec2 texel = vec2(1.0 / width, 0.0);
    vec2 near = texel * 1.5;        // texels 1 and 2, equal weights
    vec2 middle = texel * 3.181818; // texels 3 and 4: 0.1216 and 0.0270
    vec2 far = texel * 5.375;       // texels 5 and 6: 0.0270 and 0.0162
    vec3 c = texture2D(source_tex, t).rgb * 0.2270270;
    c += (texture2D(source_tex, t + near).rgb + texture2D(source_tex, t - near).rgb) * 0.1945946;
    c += (texture2D(source_tex, t + middle).rgb + texture2D(source_tex, t - middle).rgb) * 0.1486486;
    c += (texture2D(source_tex, t + far).rgb + texture2D(source_tex, t - far).rgb) * 0.0432432;
    gl_FragColor = vec4(c, 1.0);
}
