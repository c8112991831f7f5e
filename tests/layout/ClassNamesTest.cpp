// No class name is defined twice outside an anonymous namespace: not in one
// namespace (two layouts under one name, one set of inline members kept by
// the linker) and not in two (a reader finding the name cannot tell which is
// meant). Tests and benchmarks are read too: they share the program's
// headers. The scanner is tried on a small text first.
#include "tests/layout/ClassNames.h"
#include "tests/layout/LayoutChecks.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>

namespace
{
const std::string kRoot = QUOR_SOURCE_DIR;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Found(const std::string& text)
{
    std::vector<std::string> found;
    for (const NamedClassDefinition& d : NamespaceClassDefinitions(text))
        found.push_back((d.space.empty() ? "" : d.space + "::") + d.name + ":" + std::to_string(d.line));
    return found;
}
} // namespace

TEST(LayoutRules, ClassDefinitionsAtNamespaceScope)
{
    const std::string text = "class CA;\n"                                                    // 1 a declaration
                             "struct CB : public Base<int, 2>\n{\n    struct Inner {};\n};\n" // 2
                             "namespace n { class CC {}; }\n"                                 // 6
                             "namespace { struct CD {}; }\n"
                             "extern \"C\" { struct CE { int x; }; }\n" // 8
                             "template <class T> class CF final {};\n"  // 9
                             "template <> struct CF<int> {};\n"
                             "struct CB::Impl {};\n"
                             "enum class Kind { A };\n"
                             "void f() { struct Local {}; }\n"
                             "// class CG {};\n"
                             "namespace a::b { struct CH {}; }\n" // 15
                             "namespace a { namespace { class CI {}; } }\n"
                             "namespace a { inline namespace v1 { union CJ { int i; }; } }\n" // 17
                             "namespace alias = a::b;\n"
                             "using namespace a;\n"
                             "struct CK {\n};\n"; // 20
    EXPECT_EQ(Found(text),
              (std::vector<std::string>{"CB:2", "n::CC:6", "CE:8", "CF:9", "a::b::CH:15", "a::v1::CJ:17", "CK:20"}));
}

TEST(Layout, EachClassNameIsDefinedOnce)
{
    std::map<std::string, std::vector<std::string>> places;
    for (const std::string& file : RepositoryFiles(kRoot))
        if (IsCodeFile(file))
            for (const NamedClassDefinition& d : NamespaceClassDefinitions(ReadText(kRoot + "/" + file)))
                places[d.name].push_back(file + ":" + std::to_string(d.line) +
                                         (d.space.empty() ? "" : " (namespace " + d.space + ")"));
    for (const auto& [name, where] : places)
        if (where.size() > 1)
        {
            std::string list;
            for (const std::string& w : where)
                list += "\n  " + w;
            ADD_FAILURE() << "class " << name << " is defined more than once outside an anonymous namespace:" << list;
        }
    EXPECT_GT(places.size(), 100u);
}
