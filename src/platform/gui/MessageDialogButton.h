#pragma once
// fw::MessageDialogButton: one of the three buttons of a MessageDialog (action, alternate, cancel).

#include <string>

namespace fw {

class MessageDialogButton {
public:
    std::string Caption;
    bool Visible = true;
    bool Default = false;
    bool Cancel = false;
};

} // namespace fw
