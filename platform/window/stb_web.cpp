// The stb image reader, PNG writer and TrueType reader for the browser build. On the desktop
// Debian's libstb holds them; here they are compiled in once.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>
#include <stb_truetype.h>
