#pragma once
// The OpenGL functions and names of the desktop: OpenGL 3.3 core through libepoxy.

#include <epoxy/gl.h>
