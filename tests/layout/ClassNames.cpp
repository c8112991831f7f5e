#include "tests/layout/ClassNames.h"

#include "tests/layout/LayoutChecks.h"

#include <algorithm>
#include <cctype>

namespace
{
struct Scope
{
    enum Kind
    {
        Namespace,
        Anonymous,
        Linkage, // extern "C" { ... }
        Other,   // a class, a function, an initializer
    } kind = Other;
    std::string name;
};

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
} // namespace

std::vector<NamedClassDefinition> NamespaceClassDefinitions(const std::string& text)
{
    std::vector<NamedClassDefinition> found;
    std::vector<std::string> code = SplitSource(text).code;
    // Preprocessor lines hold no scope.
    for (std::string& line : code)
    {
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] == '#')
            line.clear();
    }
    std::vector<Scope> scopes;
    // What the tokens since the last brace or semicolon announce.
    enum class Pending
    {
        None,
        Namespace,  // "namespace" seen: its name (possibly a::b) or a brace next
        Linkage,    // "extern" seen: a string and a brace make a linkage block
        ClassKey,   // "class", "struct" or "union" seen: the name comes next
        ClassName,  // the name seen: a brace, a base clause or "final" makes it a definition
        BaseClause, // ':' after the name: everything up to the brace is the bases
    };
    Pending pending = Pending::None;
    std::string previous, name, namespaceName;
    int nameLine = 0;
    auto atNamespaceScope = [&]
    {
        return std::all_of(scopes.begin(), scopes.end(),
                           [](const Scope& s) { return s.kind == Scope::Namespace || s.kind == Scope::Linkage; });
    };
    auto currentSpace = [&]
    {
        std::string space;
        for (const Scope& s : scopes)
            if (s.kind == Scope::Namespace)
                space += (space.empty() ? "" : "::") + s.name;
        return space;
    };
    for (size_t l = 0; l < code.size(); ++l)
    {
        const std::string& s = code[l];
        for (size_t i = 0; i < s.size();)
        {
            const char c = s[i];
            if (std::isalpha(static_cast<unsigned char>(c)) || c == '_')
            {
                size_t end = i;
                while (end < s.size() && IsWordChar(s[end]))
                    ++end;
                const std::string word = s.substr(i, end - i);
                i = end;
                if (pending == Pending::BaseClause)
                    continue;
                if (pending == Pending::Namespace)
                {
                    if (word != "inline")
                        namespaceName += word;
                    continue;
                }
                if (pending == Pending::ClassKey)
                {
                    if (word == "alignas" || word == "__attribute__")
                        continue;
                    name = word;
                    nameLine = static_cast<int>(l) + 1;
                    pending = Pending::ClassName;
                }
                else if (pending == Pending::ClassName)
                    pending = word == "final" ? Pending::ClassName : Pending::None;
                else if (word == "namespace")
                {
                    pending = Pending::Namespace;
                    namespaceName.clear();
                }
                else if ((word == "class" || word == "struct" || word == "union") && previous != "enum")
                    pending = Pending::ClassKey;
                else if (word == "extern")
                    pending = Pending::Linkage; // kept only when a string and a brace follow
                else
                    pending = Pending::None;
                previous = word;
                continue;
            }
            ++i;
            if (std::isspace(static_cast<unsigned char>(c)))
                continue;
            if (c == '"' && pending == Pending::Linkage)
            {
                // The blanked string literal: its closing quote.
                while (i < s.size() && s[i] != '"')
                    ++i;
                ++i;
                continue;
            }
            if (c == '{')
            {
                if (pending == Pending::Namespace)
                {
                    if (namespaceName.empty())
                        scopes.push_back({Scope::Anonymous, ""});
                    else
                        scopes.push_back({Scope::Namespace, namespaceName});
                }
                else if (pending == Pending::Linkage)
                    scopes.push_back({Scope::Linkage, ""});
                else
                {
                    if ((pending == Pending::ClassName || pending == Pending::BaseClause) && atNamespaceScope())
                        found.push_back({name, currentSpace(), nameLine});
                    scopes.push_back({Scope::Other, ""});
                }
                pending = Pending::None;
            }
            else if (c == '}')
            {
                if (!scopes.empty())
                    scopes.pop_back();
                pending = Pending::None;
            }
            else if (c == ':' && pending == Pending::ClassName)
            {
                if (i < s.size() && s[i] == ':')
                {
                    pending = Pending::None; // A::B: a member's definition
                    ++i;
                }
                else
                    pending = Pending::BaseClause;
            }
            else if (pending == Pending::Namespace && c == ':')
            {
                if (i < s.size() && s[i] == ':')
                    ++i;
                namespaceName += "::";
            }
            else if (pending == Pending::Namespace)
                pending = Pending::None; // an alias (namespace a = b;) or something odd
            else if (pending != Pending::BaseClause || c == ';')
                pending = Pending::None;
            previous.clear();
        }
    }
    return found;
}
