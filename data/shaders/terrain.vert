#version 110
// Terrain: ground tile on set 0, repeating detail grain on set 1, and the eye-space position and
// normal that the lit fragment shaders need.
varying vec3 eyePosition;
varying vec3 eyeNormal;

void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_MultiTexCoord1;
    eyePosition = vec3(gl_ModelViewMatrix * gl_Vertex);
    // The mesh keeps the upward part of its normals second (the fixed-function lighting is tuned to
    // that); the ground's true up is z.
    eyeNormal = gl_NormalMatrix * gl_Normal.xzy;
    gl_Position = ftransform();
}
