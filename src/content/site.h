#pragma once
#include <QString>

namespace wn {

// The maker's web site, a build constant: every feedback and home-page address starts with
// it, so it ends with "/".
inline QString MakerSiteUrl()
{
    return QStringLiteral("https://www.wingnote.example/");
}

// The site's name as the captions show it ("wingnote.example").
inline QString MakerSiteName()
{
    return QStringLiteral("wingnote.example");
}

} // namespace wn
