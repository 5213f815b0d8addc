#version 110
// Medium quality: per-pixel diffuse light from the ship's two lights, which hang 20 units ahead of
// it, over a sky-and-ground ambient so the terrain away from the ship keeps its shape.
uniform sampler2D texture1;
uniform sampler2D texture2;
varying vec3 eyePosition;
varying vec3 eyeNormal;

void main()
{
    vec3 ground = texture2D(texture1, gl_TexCoord[0].st).rgb * texture2D(texture2, gl_TexCoord[1].st).rgb * 2.0;
    vec3 n = normalize(eyeNormal);

    // Cool sky light from above and a little from the upper left, darker bounce from below.
    vec3 skyDirection = normalize(gl_NormalMatrix * vec3(-0.35, 0.45, 0.82));
    float sky = dot(n, skyDirection) * 0.5 + 0.5;
    vec3 ambient = mix(vec3(0.16, 0.20, 0.26), vec3(0.58, 0.64, 0.70), sky);
    ambient += gl_LightSource[0].ambient.rgb * 0.10;

    vec3 toLight = gl_LightSource[1].position.xyz - eyePosition;
    float lightDistance = length(toLight);
    float pool = 1.0 / (1.0 + lightDistance * lightDistance * 0.0003);
    float diffuse = max(dot(n, toLight / lightDistance), 0.0) * pool;
    vec3 shipLight = (gl_LightSource[1].diffuse.rgb * 0.8 + gl_LightSource[0].diffuse.rgb * 0.15) * diffuse;

    gl_FragColor = vec4(ground * (ambient + shipLight), 1.0);
}
