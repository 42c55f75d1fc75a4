#pragma once

#include <QString>

namespace kit {

// What the web engine needs to start on this machine. prepare() runs once
// before the QApplication is made and before any other thread starts (used by
// the app, the tests and the demo); it decides the sandbox and sets the
// engine's flags in the environment then, while that is safe. As root no
// probe is needed and none is made:
//
// - The engine's sandbox stays on unless the machine cannot give it: run as
//   root (the engine refuses to sandbox as root) or without user namespaces
//   (most containers). QTWEBENGINE_DISABLE_SANDBOX=1 switches it off by hand.
//   The decision is logged.
// - A bound on a page's memory: the script heap is held to half of it, and
//   a web view whose page process grows past it ends that process and shows
//   the page as failed. VELTORA_WEB_MEMORY_MB sets it (default 1024 MiB).
// - Software rendering (no GPU), and OpenGL contexts shared with the widgets.
//
// QTWEBENGINE_CHROMIUM_FLAGS set by hand are left as they are.
class WebEngine {
public:
    static void prepare();
    // Decides the sandbox and sets the engine's flags (prepare() calls it);
    // called again before the engine's library is loaded for a process that
    // did not prepare. Only the first call does anything.
    static void decideSandbox();

    static bool isSandboxed();
    // Why the sandbox is off (empty when it is on).
    static QString sandboxOffReason();

    static qint64 memoryBound(); // bytes
    static void setMemoryBound(qint64 bytes);

    // The reason for a sandbox that cannot be had, from what the machine
    // offers: empty when it can.
    static QString sandboxObstacle(bool root, bool userNamespaces);
};

} // namespace kit
