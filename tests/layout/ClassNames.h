// The classes a file defines at namespace scope, with the namespace each
// stands in, for the rule that no class name is defined twice outside an
// anonymous namespace. Two definitions of one name in one namespace break the
// one-definition rule (the linker keeps one of their inline members for both);
// two of one name in different namespaces compile, but a reader who finds the
// name cannot tell which of the two is meant.
#pragma once

#include <string>
#include <vector>

struct NamedClassDefinition
{
    std::string name;
    std::string space; // "" for the global namespace, else "a::b"
    int line = 0;
};

// Each class, struct and union defined in the global namespace or in a named
// namespace (an extern "C" or extern "C++" block counts as the namespace it
// stands in). Left out: classes in an anonymous namespace (at any depth),
// nested and local classes, member definitions of the form `struct A::B {`,
// specializations, and declarations without a body.
std::vector<NamedClassDefinition> NamespaceClassDefinitions(const std::string& text);
