#version 110
// Keeps what glows: engine flames, shots, explosions and sunlit snow. The frame is shrunk to the
// width x height corner here, so four taps average the pixels that fall onto one corner texel.
uniform sampler2D source_tex;
uniform float width;
uniform float height;

void main()
{
    vec2 t = gl_TexCoord[0].st;
    vec2 q = vec2(0.25 / width, 0.25 / height);
    vec3 c = texture2D(source_tex, t + vec2(-q.x, -q.y)).rgb;
    c += texture2D(source_tex, t + vec2(q.x, -q.y)).rgb;
    c += texture2D(source_tex, t + vec2(-q.x, q.y)).rgb;
    c += texture2D(source_tex, t + vec2(q.x, q.y)).rgb;
    c *= 0.25;
    float luma = dot(c, vec3(0.299, 0.587, 0.114));
    float keep = smoothstep(0.6, 0.92, luma);
    gl_FragColor = vec4(c * keep, 1.0);
}
