#include "glyphs.h"

namespace sign {

const char *const *glyph(unsigned char)
{
    return nullptr;
}

} // namespace sign
