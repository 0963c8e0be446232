#pragma once
// The OpenGL functions and names of the page: WebGL2, which is OpenGL ES 3.0.

#include <GLES3/gl3.h>
