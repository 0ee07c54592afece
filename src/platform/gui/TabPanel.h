#pragma once
// fw::TabPanel: a set of pages with captions, one shown at a time. Controls are placed on a page by
// giving the panel as container and the page number (1-based). Value is the current page, 0-based.

#include <string>
#include <vector>

#include "platform/gui/Control.h"

class QFontMetrics;
class QStyleOptionTab;
class QTabBar;

namespace fw {

class TabPanel : public Control {
public:
    void AppendPage(const std::string& caption);
    int PageCount() const { return static_cast<int>(captions_.size()); }
    std::string Caption(int page) const; // 0-based; throws OutOfBoundsException
    void setCaption(int page, const std::string& caption);
    int Value() const { return value_; }
    void setValue(int page); // throws OutOfBoundsException

    std::function<void()> Change; // the current page changed

    std::string ClassName() const override { return "TabPanel"; }
    void ReleaseHandlers() override;

    QWidget* ChildParent(int page) const override;
    void ChildOrigin(int page, int& x, int& y) const override;
    // Layer internals and tests.
    QTabBar* tabBar() const { return bar_; }
    QWidget* pageWidget(int page) const; // 1-based
    void WidgetCurrentChanged(int index);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    bool TextFits(const QFont& font) const override;
    QWidget* TextWidget() const override;
    // The height of a tab at a font; the bar is as tall as a tab at the font it was made with.
    int TabHeight(const QFont& font) const;
    // The style's description of one tab of the bar, measured with fm.
    QStyleOptionTab TabOption(const QFontMetrics& fm) const;

private:
    void LayoutPages();
    QTabBar* bar_ = nullptr;
    std::vector<QWidget*> pages_;
    std::vector<std::string> captions_;
    int value_ = 0;
    int barHeight_ = 0;
};

} // namespace fw
