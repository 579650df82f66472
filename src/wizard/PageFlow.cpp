// The wizard page flow.
#include "wizard/PageFlow.h"

namespace wizard {

namespace {

// Sets the navigation flag for one move and clears it however the move ends.
class NavigationScope {
public:
    explicit NavigationScope(bool &flag) : m_flag(flag) { m_flag = true; }
    ~NavigationScope() { m_flag = false; }
    NavigationScope(const NavigationScope &) = delete;
    NavigationScope &operator=(const NavigationScope &) = delete;

private:
    bool &m_flag;
};

} // namespace

PageFlow::PageFlow(int pageCount) : m_backLinks(pageCount, -1)
{}

QString PageFlow::next(const std::function<QString(int page)> &check, const std::function<int(int page)> &nextPage)
{
    NavigationScope scope(m_navigating);
    if (const QString message = check ? check(m_active) : QString(); !message.isEmpty())
        return message;
    if (m_active < pageCount() - 1)
        goToPage(nextPage(m_active));
    m_buttons = buttonRule();
    return {};
}

void PageFlow::back()
{
    NavigationScope scope(m_navigating);
    const int target = backLink(m_active);
    if (target < 0)
        return;
    activate(target);
    m_buttons = buttonRule();
}

bool PageFlow::requestPage(int page)
{
    if (!m_navigating || page < 0 || page >= pageCount() || page == m_active)
        return false;
    activate(page);
    return true;
}

void PageFlow::goToPage(int target)
{
    m_backLinks[target] = m_active;
    activate(target);
}

void PageFlow::activate(int page)
{
    m_active = page;
    if (pageEntered)
        pageEntered(page);
}

ButtonStates PageFlow::buttonRule() const
{
    const bool last = m_active == pageCount() - 1;
    return {m_active > 0, !last, last};
}

} // namespace wizard
