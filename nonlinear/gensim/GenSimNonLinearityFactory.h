// The host's nonlinearity factory: every type name of a term the host
// computes ("SI", "GNR", "DORF", "NLEQ", "ZEQA", a colon and a number)
// becomes a NonLinearityGenSim filed with the factory's manager; other kinds
// go to the library's own creation.
#pragma once

#include "lib/nlmodel/NonLinearity.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class GenSimManager;
class IGenSimContext;
class IQLAV_Control;

class GenSimNonLinearityFactory : public NonLinearityFactoryBase
{
public:
    GenSimNonLinearityFactory();
    ~GenSimNonLinearityFactory() override;
    GenSimNonLinearityFactory(const GenSimNonLinearityFactory&) = delete;
    GenSimNonLinearityFactory& operator=(const GenSimNonLinearityFactory&) = delete;

    std::unique_ptr<NonLinearity> CreateByName(const std::string& label, const std::vector<std::string>& args) override;
    std::unique_ptr<NonLinearity> Create(short kind) override;
    // A kind word of the host's terms (the name cut at its colon) answers the
    // kind of "GENSIM"; any other name its own entry.
    void GetNonLinearityType(const std::string& name, short& kind) const override;
    void SetExtCacheEvalRegistry(INLModelExtCachedEvalRegistration* registry) override;

    // Makes the manager when the registration has arrived; else nothing.
    void CreateManager(IQLAV_Control* control, IGenSimContext* context);
    // Registers every generated type name with the kind of "GENSIM".
    void RegisterGenSimNames(const std::list<std::string>& names);
    void RegisterGenSimNames(const std::vector<std::string>& names);
    void SizeCaches();

    GenSimManager* Manager() const { return m_manager.get(); }
    // Set until the first host term is created.
    unsigned char m_bNoGeneralSimulation = 1;

private:
    std::unique_ptr<GenSimManager> m_manager;
    std::string m_strCurrentName;
};
