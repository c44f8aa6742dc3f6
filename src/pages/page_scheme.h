#pragma once
#include <QString>
#include <QUrl>

class QWebEnginePage;

namespace wn {

// Card and help pages are served by the program itself rather than opened as local files: a
// page only gets the files lying directly in TempFolder, every HTML page carries a strict
// Content-Security-Policy (no script but the program's own, marked with the page's nonce; no
// frames, plug-ins, forms or connections; pictures and styles only from the program), and
// pages can neither read local files nor reach the network. Card HTML keeps its formatting.

// The browser side (RegisterPageScheme, SecurePage) is in the web views library
// (page_scheme_web.cpp), so that only the windows with a browser bring the browser in.

// Makes the scheme known to the browser; must run before the first browser object is made.
void RegisterPageScheme();

// The address of a file in tempFolder (an empty URL for any other file).
QUrl PageUrl(const QString& path, const QString& tempFolder);

// Serves the scheme for the page's profile from tempFolder and turns off local and remote
// access.
// allowScripts: the page runs the program's own scripts (those with the nonce given for it
// through AllowPageScripts); off, it runs none at all.
void SecurePage(QWebEnginePage* page, bool allowScripts, const QString& tempFolder);

// A fresh random nonce for a page's own scripts.
QString NewScriptNonce();
// The scripts carrying nonce may run on the page served from path (the last nonce given for
// it counts; an empty one runs no script).
void AllowPageScripts(const QString& path, const QString& nonce);

// The nonce last given for a page file (by name), or "".
QString PageScriptNonce(const QString& fileName);

// The policy every served HTML page gets.
QString PagePolicy(const QString& nonce);

// True for a navigation the page may make by itself: the program's own pages and about:blank.
bool IsProgramPage(const QUrl& url);

} // namespace wn
