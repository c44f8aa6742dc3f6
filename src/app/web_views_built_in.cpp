#include "app/web_views_loader.h"

// The plug-in file as it was built, carried inside the program: a program copied or updated
// on its own still has the windows of its own build. Its bytes are only read when no plug-in
// of this build is found beside the program. The build re-assembles this file whenever the
// plug-in is linked again (see src/webviews/CMakeLists.txt); ccache never caches .incbin.
asm(".pushsection .rodata.wingnote_webviews,\"a\",@progbits\n"
    ".balign 64\n"
    "wingnote_webviews_begin:\n"
    ".incbin \"" WINGNOTE_WEBVIEWS_BUILT_IN "\"\n"
    "wingnote_webviews_end:\n"
    ".popsection\n");

extern "C" const char wingnote_webviews_begin[];
extern "C" const char wingnote_webviews_end[];

namespace wn {

QByteArrayView BuiltInWebViews()
{
    return QByteArrayView(wingnote_webviews_begin, wingnote_webviews_end - wingnote_webviews_begin);
}

} // namespace wn
