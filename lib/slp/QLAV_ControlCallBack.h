// The callback interfaces of the SLP solver library. The host derives from
// them and registers its objects: the control object calls IQLAV_ControlCallBack
// once per major iteration (iteration -1 before the first LP), and the LP
// layer's event handler polls the registered sub-solver control callback,
// so that a stop acts within the running LP. In every IQLAV operation the
// value written to *result tells the solver whether to go on: 0 continue,
// -1 stop; the function result itself is 0.
#pragma once

#include <string>

// What the solver reports per major iteration.
class IterationData
{
public:
    int m_nIteration = -1;
    double m_dVariableConvergence = 0;
    double m_dResidualConvergence = 0;
    double m_dObjectiveConvergence = 0;
    double m_dObjective = 0;
    double m_dNonLinearityRatio = 0;
    double m_dTotalInfeasibility = 0;
    std::string m_strMostInfeasibleRow; // up to 200 characters
    double m_dPercentComplete = 0;
};

// The solver's option target: what a callback may change between iterations.
class IQLAV_OptionTarget
{
public:
    virtual ~IQLAV_OptionTarget() = default;
    virtual int SetOption(const std::string& keyword, const std::string& value) = 0;
};

class IQLAV_ControlCallBack
{
public:
    virtual ~IQLAV_ControlCallBack() = default;
    virtual int OnIteration(int* result, const IterationData& data, IQLAV_OptionTarget* target)
    {
        return OnIterationData(result, data);
    }
    virtual int OnIterationData(int* result, const IterationData& data)
    {
        *result = 0;
        return 0;
    }
    virtual int OnMultiStartEvent(int* result, int event, double value)
    {
        *result = 0;
        return 0;
    }
    virtual int OnMultiStartEventAt(int* result, int event, int index, double value, int)
    {
        *result = 0;
        return 0;
    }
    virtual void OnSolverEvent(int) {}
};

// The LP sub-solver callbacks: OnControl false stops the LP; OnMessage gets
// a line per LP.
class IHNX_CplexControlCallBack
{
public:
    virtual ~IHNX_CplexControlCallBack() = default;
    virtual bool OnControl() = 0;
};
class IHNX_XpressControlCallBack
{
public:
    virtual ~IHNX_XpressControlCallBack() = default;
    virtual bool OnControl() = 0;
};
class IHNX_CplexControlMsgCallBack
{
public:
    virtual ~IHNX_CplexControlMsgCallBack() = default;
    virtual bool OnMessage(const char* text, const char* unused, int level) = 0;
};
class IHNX_XpressControlMsgCallBack
{
public:
    virtual ~IHNX_XpressControlMsgCallBack() = default;
    virtual bool OnMessage(const char* text, const char* unused, int level, bool flag) = 0;
};
class IHNX_ConoptControlMsgCallBack
{
public:
    virtual ~IHNX_ConoptControlMsgCallBack() = default;
    virtual bool OnMessage(const char* text, int length, int level) = 0;
};

// Registrations (process-wide; nullptr removes one). True when registered.
bool HNXCplexRegisterClientCallBack(IHNX_CplexControlCallBack* callBack);
bool HNXCplexRegisterClientMsgCallBack(IHNX_CplexControlMsgCallBack* callBack);
bool HNXXpressRegisterClientCallBack(IHNX_XpressControlCallBack* callBack);
bool HNXXpressRegisterClientMsgCallBack(IHNX_XpressControlMsgCallBack* callBack);
bool HNXConoptRegisterClientMsgCallBack(IHNX_ConoptControlMsgCallBack* callBack);
