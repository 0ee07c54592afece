/*
 * Provides LogWindow, a fixed-size window whose CreateControls gives each control its designed
 * values before binding its handlers, and whose handlers each append a fixed entry to log. The
 * group, popup and toolbar fill themselves only in their Open handlers. Event_KeyDown records
 * every key in keysSeen and answers with consumeWindowKeys. A test reads log in order to see which
 * events ran and in what sequence.
 */
#pragma once
// Small windows used by the GUI layer's tests: they build controls the way the program's windows do
// (designed values first, events bound afterwards) and log what their handlers see.

#include <string>
#include <vector>

#include "platform/gui/CheckBox.h"
#include "platform/gui/GroupBox.h"
#include "platform/gui/PopupMenu.h"
#include "platform/gui/PushButton.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StaticText.h"
#include "platform/gui/TabPanel.h"
#include "platform/gui/TextArea.h"
#include "platform/gui/TextField.h"
#include "platform/gui/Toolbar.h"
#include "platform/gui/UpDownArrows.h"
#include "platform/gui/Window.h"

class LogWindow : public fw::Window {
public:
    // Handler entries in the order they ran, such as "Select.Action" or "Drop:<item name>".
    std::vector<std::string> log;
    std::vector<std::string> keysSeen; // Event_KeyDown
    // Event_KeyDown's return value; false until a test sets it.
    bool consumeWindowKeys = false;

    fw::WindowDesign Design() const override {
        fw::WindowDesign d;
        d.Width = 640;
        d.Height = 500;
        // Equal minimum and maximum and Resizeable off keep the window at exactly 640 by 500.
        d.MinWidth = d.MaxWidth = 640;
        d.MinHeight = d.MaxHeight = 500;
        d.Resizeable = false;
        d.Title = "Designed";
        return d;
    }

    void CreateControls() override {
        auto tabs = AddControl<fw::TabPanel>("TabPanel1", -4, 32, 648, 475);
        tabs->AppendPage("Folder Options");
        tabs->AppendPage("Cataloger Options");
        tabs->AppendPage("Status Log");

        auto group = AddControl<fw::GroupBox>("StartGroup", 18, 74, 600, 100, tabs, 1);
        group->setCaption("Cataloger Start Location");
        // The drop type is accepted only once Open runs, so DropObject can log only after that.
        group->Open = [this, g = group.get()] {
            log.push_back("StartGroup.Open");
            g->AcceptFileDrop("special/folder;");
        };
        group->DropObject = [this](fw::FolderItemRef item) { log.push_back("Drop:" + item->Name()); };

        auto select = AddControl<fw::PushButton>("Select", 26, 99, 80, 20, group);
        select->setCaption("Select...");
        select->Action = [this] { log.push_back("Select.Action"); };

        auto path = AddControl<fw::StaticText>("PathText", 119, 99, 471, 65, group);
        path->setMultiline(true);
        path->setText("No location selected.");

        auto check = AddControl<fw::CheckBox>("Check", 320, 315, 289, 20, tabs, 2);
        check->setCaption("Catalog Invisible Files");
        check->setValue(true); // designed on: raises nothing, no handler yet
        check->Action = [this] { log.push_back("Check.Action"); };
        // Logs every key but returns true only for "x", so a test can tell that key apart from any
        // other.
        check->KeyDown = [this](const std::string& key) {
            log.push_back("Check.KeyDown");
            return key == "x";
        };

        // Each radio is 32 below the one before: RadioA at 315, RadioB at 347, RadioC at 379; only
        // RadioA is set, before its handler is bound.
        int radioTop = 315;
        for (const char* name : {"RadioA", "RadioB", "RadioC"}) {
            auto r = AddControl<fw::RadioButton>(name, 24, radioTop, 140, 20, tabs, 2);
            radioTop += 32;
            r->setCaption(name);
            if (std::string(name) == "RadioA") r->setValue(true);
            r->Action = [this, name] { log.push_back(std::string(name) + ".Action"); };
        }

        auto popup = AddControl<fw::PopupMenu>("Popup", 471, 101, 122, 20, tabs, 2);
        // -1 leaves no row chosen; the popup has no rows until Open adds "Short", "Long" and
        // "SQL".
        popup->setListIndex(-1);
        popup->Open = [this, p = popup.get()] {
            log.push_back("Popup.Open");
            p->AddRow("Short");
            p->AddRow("Long");
            p->AddRow("SQL");
        };
        popup->Change = [this] { log.push_back("Popup.Change"); };

        auto field = AddControl<fw::TextField>("Field", 194, 164, 72, 22, tabs, 2);
        field->setText("-1");
        field->TextChange = [this] { log.push_back("Field.TextChange"); };

        auto arrows = AddControl<fw::UpDownArrows>("Arrows", 329, 448, 13, 23, tabs, 2);
        arrows->Up = [this] { log.push_back("Arrows.Up"); };
        arrows->Down = [this] { log.push_back("Arrows.Down"); };

        auto area = AddControl<fw::TextArea>("Log", -1, 72, 642, 429, tabs, 3);
        area->TextChange = [this] { log.push_back("Log.TextChange"); };

        auto status = AddControl<fw::StaticText>("StatusBarText", 21, 1, 572, 20);
        status->setText("Idle.");

        auto bar = AddControl<fw::Toolbar>("Toolbar11", 267, 1, 100, 32);
        bar->Open = [this, tb = bar.get()] {
            log.push_back("Toolbar.Open");
            // Both arrays hold five entries, matching the loop's bound; the empty names, at
            // indices 1 and 3, get styles 1 and 6.
            const char* names[] = {"ToolStart", "", "ToolStop", "", "ToolHelp"};
            const int styles[] = {0, 1, 0, 6, 0};
            for (int i = 0; i < 5; ++i) {
                auto b = fw::New<fw::ToolButton>();
                b->setCaption(names[i]);
                b->setName(names[i]);
                b->setStyle(styles[i]);
                // Only index 2, ToolStop, is appended disabled.
                b->setEnabled(i != 2);
                tb->Append(b);
            }
        };
        // The entry carries the button's name, such as "Toolbar.Action:ToolHelp".
        bar->Action = [this](fw::Ref<fw::ToolButton> item) { log.push_back("Toolbar.Action:" + item->Name()); };
    }

    void Event_Open() override { log.push_back("Window.Open"); }
    // Every key is recorded whatever the answer, so keysSeen also shows keys the window did not
    // consume.
    bool Event_KeyDown(const std::string& key) override {
        keysSeen.push_back(key);
        return consumeWindowKeys;
    }
};
