#version 110
// A screen quad: the fixed-function transform and the one texture-coordinate set it carries.
void main()
{
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
