// The stb image reader and PNG writer for the browser build. On the desktop Debian's libstb
// holds them; here they are compiled in once.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
