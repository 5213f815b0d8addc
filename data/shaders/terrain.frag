#version 110
// Medium quality: per-pixel diffuse light from the ship's two lights, which hang 20 units ahead of
// it, over a sky-and-ground ambient so the terrain away from the ship keeps its shape.
// Everything is in the ground's axes (see terrain.vert), so the sky's direction is a constant; what
// is left per pixel is kept short.
uniform sampler2D texture1;
uniform sampler2D texture2;
varying vec3 toLight;
varying vec3 groundNormal;

// Cool sky light from above and a little from the upper left (a unit vector), darker bounce from below.
const vec3 skyDirection = vec3(-0.3504559, 0.4505861, 0.8210681);
const vec3 low = vec3(0.16, 0.20, 0.26);
const vec3 high = vec3(0.58, 0.64, 0.70);

void main()
{
    vec3 ground = texture2D(texture1, gl_TexCoord[0].st).rgb * texture2D(texture2, gl_TexCoord[1].st).rgb * 2.0;
    // Both dot products take the normal at unit length; scaling them is cheaper than the normal.
    float unit = inversesqrt(dot(groundNormal, groundNormal));

    // mix(low, high, dot * 0.5 + 0.5) written as one multiply-add.
    vec3 ambientMiddle = (low + high) * 0.5 + gl_LightSource[0].ambient.rgb * 0.10;
    vec3 ambient = ambientMiddle + (high - low) * (0.5 * unit * dot(groundNormal, skyDirection));

    // Light falls off with the squared distance; the direction needs only its reciprocal length.
    float lightDistance2 = dot(toLight, toLight);
    float pool = 1.0 / (1.0 + lightDistance2 * 0.0003);
    float diffuse = max(dot(groundNormal, toLight) * unit, 0.0) * inversesqrt(lightDistance2) * pool;
    vec3 shipColour = gl_LightSource[1].diffuse.rgb * 0.8 + gl_LightSource[0].diffuse.rgb * 0.15;

    gl_FragColor = vec4(ground * (ambient + shipColour * diffuse), 1.0);
}
