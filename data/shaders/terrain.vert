#version 110
// Terrain: ground tile on set 0, repeating detail grain on set 1, and the eye-space position and
// normal that the lit fragment shaders need. The way to the ship's light is a straight-line function
// of the position, so it is worked out here and comes to each pixel by interpolation.
varying vec3 eyePosition;
varying vec3 toLight;
varying vec3 eyeNormal;
varying vec3 groundPosition;
varying vec3 groundNormal;

void main()
{
    // A section's tile holds its 128 rows, while its coordinates spread them over the 130 rows of the
    // mesh; put each texel row back on its own row of heights, so colours follow the ground exactly.
    float row = gl_MultiTexCoord0.t * 130.0 - 1.0;
    gl_TexCoord[0] = vec4(gl_MultiTexCoord0.s + 0.5 / 128.0, (row + 0.5) / 128.0, 0.0, 1.0);
    // The detail grain restarts at every section; taken from the ground position it runs on unbroken.
    gl_TexCoord[1] = vec4((gl_Vertex.xy + vec2(64.0, 65.0)) / 20.0, 0.0, 1.0);
    eyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
    toLight = gl_LightSource[1].position.xyz - eyePosition;
    // The mesh keeps the upward part of its normals second (the fixed-function lighting is tuned to
    // that); the ground's true up is z.
    groundNormal = gl_Normal.xzy;
    groundPosition = gl_Vertex.xyz;
    eyeNormal = gl_NormalMatrix * groundNormal;
    gl_Position = ftransform();
}
