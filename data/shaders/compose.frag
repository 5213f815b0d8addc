#version 110
// The frame plus its blurred highlights; stage (0 to 1) fades the whole picture to black, for the
// fade-in at the start of a level and the fade-out after the ship is lost.
uniform sampler2D source_tex;
uniform sampler2D bloom_tex;
uniform float stage;

void main()
{
    vec2 t = gl_TexCoord[0].st;
    vec3 scene = texture2D(source_tex, t).rgb;
    vec3 glow = texture2D(bloom_tex, t).rgb;
    // Screen-style add: bright parts glow without washing everything out.
    vec3 c = scene + glow * 1.1 * (vec3(1.0) - scene * 0.5);
    gl_FragColor = vec4(c * (1.0 - clamp(stage, 0.0, 1.0)), 1.0);
}
