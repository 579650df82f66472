// The page flow of a job wizard: which page is active, from where each page was last entered by
// Next, the navigation flag that admits page changes, the button rule and the result marker. No
// widgets: the wizard window shows the active page and the buttons this class decides.
#pragma once

#include <QString>
#include <QVector>
#include <functional>

namespace wizard {

// One page of a wizard's fixed page table.
struct PageDef {
    const char *name; // the page's object name, such as "tsMode"
    QString heading;  // as shown, with "&&" standing for one ampersand
};

struct ButtonStates {
    bool back = false;
    bool next = true;
    bool finish = false;
    bool operator==(const ButtonStates &) const = default;
};

class PageFlow {
public:
    // Page 0 is active; no page has a back link; the buttons are in their start state (Back and
    // Finish disabled, Next enabled).
    explicit PageFlow(int pageCount);

    int pageCount() const { return int(m_backLinks.size()); }
    int activePage() const { return m_active; }
    // The page from which `page` was last entered by Next; -1 when it never was.
    int backLink(int page) const { return m_backLinks.value(page, -1); }

    // Runs after every page change, forward or back, with the page now active. It may throw: the
    // change has happened by then, the flag is cleared and the buttons keep their previous states.
    std::function<void(int page)> pageEntered;

    // Next: sets the navigation flag and runs `check` on the active page. A non-empty result is the
    // check's message: nothing moves, the buttons stay, the message is returned. Otherwise the page
    // `nextPage` names is entered through goToPage (on the last page nothing moves) and the button
    // rule is applied. The flag is cleared in every case.
    QString next(const std::function<QString(int page)> &check, const std::function<int(int page)> &nextPage);
    // Back: enters the active page's back link (no checks) and applies the button rule. Nothing
    // happens on a page that has no back link.
    void back();
    // A page change asked for in any other way (a tab click, a program request): admitted only
    // while the navigation flag is set. True when the page changed.
    bool requestPage(int page);

    bool navigating() const { return m_navigating; }
    // The buttons as the last completed Next or Back left them.
    ButtonStates buttons() const { return m_buttons; }

    // "mrOK" after a successful submission, "mrCancel" after Cancel, empty otherwise.
    QString resultMarker;

private:
    // Sets the target's back link to the active page and activates the target.
    void goToPage(int target);
    void activate(int page);
    ButtonStates buttonRule() const;

    QVector<int> m_backLinks;
    int m_active = 0;
    bool m_navigating = false;
    ButtonStates m_buttons;
};

} // namespace wizard
