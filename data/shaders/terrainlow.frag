#version 110
// Low quality: the ground tile and its detail grain, no lighting.
uniform sampler2D texture1;
uniform sampler2D texture2;

void main()
{
    vec3 ground = texture2D(texture1, gl_TexCoord[0].st).rgb;
    vec3 detail = texture2D(texture2, gl_TexCoord[1].st).rgb;
    gl_FragColor = vec4(ground * detail * 2.0, 1.0);
}
