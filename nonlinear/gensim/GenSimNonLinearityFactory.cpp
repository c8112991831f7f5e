/*
 * Turns type names into terms and owns the manager those terms are filed with. CreateByName
 * remembers a label that has a colon, and Create passes that remembered label and the present
 * manager, which may be null, to the new term. The order is therefore registration first, then
 * CreateManager, then the terms. The manager is taken off the registration before it is destroyed
 * or the registration is replaced.
 */
#include "nonlinear/gensim/GenSimNonLinearityFactory.h"

#include "nonlinear/gensim/GenSimManager.h"
#include "nonlinear/gensim/NonLinearityGenSim.h"

#include <array>

namespace
{

bool IsKindWord(const std::string& word)
{
    static const std::array<const char*, 5> kWords = {"SI", "GNR", "DORF", "NLEQ", "ZEQA"};
    for (const char* w : kWords)
        if (word == w)
            return true;
    return false;
}

} // namespace

GenSimNonLinearityFactory::GenSimNonLinearityFactory()
{
    AddNonLinearityName("GENSIM", kNonLinearityGeneralSim);
}

GenSimNonLinearityFactory::~GenSimNonLinearityFactory()
{
    // This body runs before the members are destroyed, so the registration drops its pointer while
    // the manager still exists.
    if (m_manager && GetExtCacheEvalRegistry() != nullptr)
        GetExtCacheEvalRegistry()->UnregisterEvaluator(m_manager.get());
}

void GenSimNonLinearityFactory::SetExtCacheEvalRegistry(INLModelExtCachedEvalRegistration* registry)
{
    // The manager leaves a registration that is taken back.
    if (m_manager && GetExtCacheEvalRegistry() != nullptr && registry != GetExtCacheEvalRegistry())
        GetExtCacheEvalRegistry()->UnregisterEvaluator(m_manager.get());
    // The base takes the new registry last, because the getter used above must still answer the
    // old one.
    NonLinearityFactoryBase::SetExtCacheEvalRegistry(registry);
}

std::unique_ptr<NonLinearity> GenSimNonLinearityFactory::CreateByName(const std::string& label,
                                                                      const std::vector<std::string>&)
{
    short kind = kNonLinearityUnknown;
    // A colon alone decides: "NLEQ:12" is a general-simulation term without any lookup, whatever
    // stands before the colon. Only a name without one is looked up.
    if (label.find(':') != std::string::npos)
    {
        m_strCurrentName = label;
        if (m_manager)
            m_manager->SetCurrentName(label);
        kind = kNonLinearityGeneralSim;
    }
    else
        GetNonLinearityType(label, kind);
    if (kind == kNonLinearityNone)
        return nullptr;
    return Create(kind);
}

std::unique_ptr<NonLinearity> GenSimNonLinearityFactory::Create(short kind)
{
    if (kind != kNonLinearityGeneralSim)
        return NonLinearityFactoryBase::Create(kind);
    auto term = std::make_unique<NonLinearityGenSim>(m_strCurrentName, m_manager.get());
    m_bNoGeneralSimulation = 0;
    return term;
}

void GenSimNonLinearityFactory::GetNonLinearityType(const std::string& name, short& kind) const
{
    // Without a colon, find gives npos and substr keeps the whole name; "DORF:7" is cut to "DORF".
    const std::string word = name.substr(0, name.find(':'));
    kind = LookupKind(IsKindWord(word) ? std::string("GENSIM") : word);
}

void GenSimNonLinearityFactory::CreateManager(IQLAV_Control* control, IGenSimContext* context)
{
    if (GetExtCacheEvalRegistry() == nullptr)
        return;
    m_manager = std::make_unique<GenSimManager>(GetExtCacheEvalRegistry(), control, context);
}

void GenSimNonLinearityFactory::RegisterGenSimNames(const std::list<std::string>& names)
{
    for (const std::string& n : names)
        AddNonLinearityName(n, kNonLinearityGeneralSim);
}

void GenSimNonLinearityFactory::RegisterGenSimNames(const std::vector<std::string>& names)
{
    for (const std::string& n : names)
        AddNonLinearityName(n, kNonLinearityGeneralSim);
}

void GenSimNonLinearityFactory::SizeCaches()
{
    if (m_manager)
        m_manager->SizeCaches();
}
