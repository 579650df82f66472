// How deep the sandbox's parsers let text nest, and the scope that gives a rule's nesting level
// back. A rule that recurses through several others (a query, an expression in brackets, a
// statement list, NOT or a sign) counts ruleLevels; every operator of a chain such as a + b + c
// counts 1 (it deepens the tree the translator or the executor walks). Deeper text is refused
// before it exhausts the stack: about 250 nested brackets, blocks or function calls, 125 nested
// subqueries, or chains of about 1000 operators (SQLite's own expression depth limit is 1000).
#pragma once

namespace sandbox::nesting {

inline constexpr int maxNesting = 1000;
inline constexpr int ruleLevels = 4;

class Scope {
public:
    explicit Scope(int &level) : m_level(level), m_saved(level) {}
    ~Scope() { m_level = m_saved; }
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    int &m_level;
    int m_saved;
};

} // namespace sandbox::nesting
