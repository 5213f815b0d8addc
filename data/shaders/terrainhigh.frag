#version 110
// High quality: the medium lighting per pixel with the detail grain as fine relief, a specular
// glint from the ship's lights and depth fog that sinks the valleys into the deep water colour.
// Everything is in the ground's axes (see terrain.vert): the sky's direction and the ground's own x
// and y, along which the grain tilts the normal, are constants there.
uniform sampler2D texture1;
uniform sampler2D texture2;
varying vec3 toLight;
varying vec3 toEye;
varying float eyeDepth;
varying vec3 groundPosition;
varying vec3 groundNormal;

const vec3 fogColour = vec3(0.03, 0.14, 0.21);
const float detailTexel = 1.0 / 256.0;
// Cool sky light from above and a little from the upper left (a unit vector).
const vec3 skyDirection = vec3(-0.3504559, 0.4505861, 0.8210681);
const float shoulderStart = 0.55;
const float shoulderRoom = 0.25;   // the ground never gets brighter than start + room

void main()
{
    // On steep faces the grain is laid on from the side, so cliffs show rock, not smears.
    vec3 n = normalize(groundNormal);
    vec3 facing = abs(n);
    facing = facing * facing * facing * facing;
    facing /= facing.x + facing.y + facing.z;
    vec2 dt = gl_TexCoord[1].st;
    float d0 = texture2D(texture2, dt).r;
    float du = texture2D(texture2, dt + vec2(detailTexel, 0.0)).r - d0;
    float dv = texture2D(texture2, dt + vec2(0.0, detailTexel)).r - d0;
    float side = texture2D(texture2, groundPosition.xz / 20.0).r * facing.y +
                 texture2D(texture2, groundPosition.yz / 20.0).r * facing.x;
    float grain = d0 * facing.z + side;
    vec3 ground = texture2D(texture1, gl_TexCoord[0].st).rgb * grain * 2.0;

    // Grain relief along the ground's own x and y.
    n = normalize(n - vec3(du, dv, 0.0) * (facing.z * 1.6));

    float sky = dot(n, skyDirection) * 0.5 + 0.5;
    vec3 ambient = mix(vec3(0.12, 0.17, 0.24), vec3(0.62, 0.69, 0.76), sky * sky);
    ambient += gl_LightSource[0].ambient.rgb * 0.10;

    // Light falls off with the squared distance; the direction needs only its reciprocal length.
    float lightDistance2 = dot(toLight, toLight);
    vec3 l = toLight * inversesqrt(lightDistance2);
    float pool = 1.0 / (1.0 + lightDistance2 * 0.0003);
    float diffuse = max(dot(n, l), 0.0) * pool;
    vec3 shipLight = (gl_LightSource[1].diffuse.rgb * 0.85 + gl_LightSource[0].diffuse.rgb * 0.15) * diffuse;

    vec3 halfway = normalize(l + normalize(toEye));
    float glint = pow(max(dot(n, halfway), 0.0), 28.0) * pool * 0.45;

    vec3 colour = ground * (ambient + shipLight) + gl_LightSource[1].diffuse.rgb * glint;
    // Sky, ship's light and glint stack up on pale sand and rock until they burn out to white. A soft
    // shoulder above the mid-tones bends the brightest ground towards a light tone short of white, hue
    // kept, so that the craft and shots flying over it stay the brightest things on screen.
    float peak = max(colour.r, max(colour.g, colour.b));
    if (peak > shoulderStart) {
        float bent = shoulderStart + shoulderRoom * (1.0 - exp((shoulderStart - peak) / shoulderRoom));
        colour *= bent / peak;
    }
    float fog = smoothstep(64.0, 118.0, eyeDepth) * 0.75;
    gl_FragColor = vec4(mix(colour, fogColour, fog), 1.0);
}
