#pragma once
// Opening a web address in the user's default browser, standing in for the
// desktop platform's workspace service.

namespace TamrelPlatform {

// Opens `url`; true when the opener was started.
typedef bool (*UrlOpener)(const char* url);

// Opens `url` through the current opener (the default one unless a test
// replaced it).
bool OpenUrl(const char* url);

// Replaces the opener and returns the previous one; null puts the default
// back. Meant for tests, which must not start a browser.
UrlOpener SetUrlOpener(UrlOpener opener);

// The default opener: runs `xdg-open URL`, found on PATH, directly (no
// shell, so nothing in the address is interpreted), detached from the
// caller so that a browser that keeps running is never waited for. False for
// an empty address, when xdg-open is not found or cannot be started.
bool OpenUrlWithXdgOpen(const char* url);

} // namespace TamrelPlatform
