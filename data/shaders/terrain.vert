#version 110
// Terrain: ground tile on set 0, repeating detail grain on set 1, and what the lit fragment shaders
// need, all in the ground's own axes (x across, y along, z up). The camera only turns and moves the
// world, never stretches it, so angles and lengths are the same there as in eye space; working in
// ground axes lets the sky's direction and the ground's x and y be plain constants, where in eye space
// every pixel would have to turn them through the normal matrix again.
varying vec3 toLight;
varying vec3 toEye;
varying float eyeDepth;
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
    vec3 eyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
    // The ways to the ship's light and to the eye are straight-line functions of the position, so
    // they come to each pixel by interpolation. A vector times the normal matrix turns it back from
    // eye space into the ground's axes (the matrix is a pure rotation).
    toLight = (gl_LightSource[1].position.xyz - eyePosition) * gl_NormalMatrix;
    toEye = -eyePosition * gl_NormalMatrix;
    eyeDepth = -eyePosition.z;
    // The mesh keeps the upward part of its normals second (the fixed-function lighting is tuned to
    // that); the ground's true up is z.
    groundNormal = gl_Normal.xzy;
    groundPosition = gl_Vertex.xyz;
    gl_Position = ftransform();
}
