#pragma once
// Internals shared by the files of the GUI layer (never included by program code): text conversion,
// the guard's bookkeeping and the links from Qt widgets back to the layer's objects.

#include <QPalette>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

namespace fw {

class Control;
class Window;
class MenuItem;

namespace gui {

inline QString Q(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string S(const QString& s) {
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Calls from program code that wait for Qt to return (CallIntoQt) and the exception a handler threw
// meanwhile.
extern int programCallDepth;
extern std::exception_ptr pendingError;

// While a nested event loop runs (a modal dialog's exec), events come from the user, not from the
// program code that waits below: their handlers' exceptions are reported, not held for that code.
struct NestedLoopScope {
    int savedDepth;
    std::exception_ptr savedError;
    NestedLoopScope() : savedDepth(programCallDepth), savedError(std::exchange(pendingError, nullptr)) {
        programCallDepth = 0;
    }
    ~NestedLoopScope() {
        programCallDepth = savedDepth;
        pendingError = savedError;
    }
    NestedLoopScope(const NestedLoopScope&) = delete;
    NestedLoopScope& operator=(const NestedLoopScope&) = delete;
};

// Runs a program callback under the guard (Application::Guarded).
bool Dispatch(const std::function<void()>& f);

// Widget property names linking Qt widgets to the layer's objects.
inline constexpr const char* kControlProperty = "fwControl";
inline constexpr const char* kWindowProperty = "fwWindow";

// The control that owns a widget (the widget itself or its nearest ancestor that is a control's),
// stopping at the window; nil when none.
Control* ControlOf(QWidget* w);

// A text colour the program chose (0xRRGGBB) on a widget whose text is drawn with `role`. Black, the
// framework's default text colour, is the palette's own, so every colour scheme stays readable; another
// colour is used while the control is enabled, and a disabled control draws with the palette's disabled
// colour like any other.
void ApplyTextColour(QWidget* w, QPalette::ColorRole role, uint32_t rgb);

// Whether a check box's or radio button's caption fits the button at a font (`checkBox` False: a radio
// button), measured the way the style sizes the button.
bool ButtonCaptionFits(const QWidget* button, const QString& caption, const QFont& font, bool checkBox);

// True for a key that is only a modifier (Shift, Ctrl ...): such keys raise no KeyDown.
bool IsModifierKey(int qtKey);

// Mac-style key text for a Qt key event's key and text.
std::string KeyString(int qtKey, const QString& text);

// Gives every window the application's icon from the Resources folder, once it can be found there.
void EnsureApplicationIcon();

// Whether a window can be seen and answered: not under the offscreen or minimal platforms, where a modal
// message would wait for ever unseen.
bool MessagesCanBeAnswered();

// Menu bars of windows and the menu host are rebuilt from the model later (coalesced).
void ScheduleMenuRefresh();
void RefreshMenusNow();
// Runs the enabling pass and, when the key matches an enabled item's shortcut, chooses it.
bool HandleShortcut(int qtKey, int qtModifiers);
// Chooses an item: its own action, the front window's handler, the application's handler.
bool ChooseMenuItem(const std::shared_ptr<MenuItem>& item);

} // namespace gui
} // namespace fw
