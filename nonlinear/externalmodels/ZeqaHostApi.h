// The equation-oriented engine's host library as the program binds it: the
// C entry points by their exported names, with the value type that carries
// block parameters and name lists across. Plain C types only, so that any
// engine build can implement them. Texts are single-byte; "ok" is a non-zero
// int. Blocks, equations, variables and ports count from 1, parameters
// from 0. Name buffers are kZeqaNameLength bytes.
#pragma once

#ifdef __cplusplus
extern "C"
{
#endif

    enum
    {
        kZeqaNameLength = 256,
        kZeqaBlockInfoCount = 11,
    };

    // Value types, numbered as the engine's variant types.
    enum ZeqaValueType
    {
        ZEQA_VT_EMPTY = 0,
        ZEQA_VT_I4 = 3,
        ZEQA_VT_R8 = 5,
        ZEQA_VT_BSTR = 8,
        ZEQA_VT_BOOL = 11,
        ZEQA_VT_ARRAY_BSTR = 0x2008,
        ZEQA_VT_ARRAY_R8 = 0x2005,
    };

    // One value. Texts and arrays are owned by whoever filled the value: the
    // engine's stay valid until its next call, the program's while it lasts.
    typedef struct ZeqaValue
    {
        int type;
        int boolValue;
        int intValue;
        double doubleValue;
        char text[kZeqaNameLength];
        const char* const* strings; // ZEQA_VT_ARRAY_BSTR
        const double* doubles;      // ZEQA_VT_ARRAY_R8, first dimension fastest
        int count;                  // elements of the first dimension
        int count2;                 // elements of the second dimension (1 for one dimension)
    } ZeqaValue;

    typedef void (*ZeqaMessageFn)(const char* text);
    typedef void (*ZeqaEventFn)(int sim, int event, const char* value1, const char* value2);

    typedef int (*API_CreateNewSimulation_t)(const char* name, int flags);
    typedef int (*API_SetMessageCallback_t)(ZeqaMessageFn fn);
    typedef int (*API_SetEventCallback_t)(int sim, ZeqaEventFn fn);
    typedef int (*API_ScriptExecute_t)(int sim, const char* command);
    typedef void (*API_CloseOneSimulation_t)(int sim);
    typedef void (*API_UpdateSimulationStruct_t)(int sim);
    typedef void (*API_SetEventSetFilter_t)(int sim, int mask);
    typedef int (*API_GetNumberOfZEQABlocks_t)(int sim);
    // counts: equations count, first, last; variables count, first, last;
    // non-zeros count, first, one more; ports; parameters.
    typedef int (*API_GetBlockInfo_t)(int sim, int block, char* name, int* counts);
    typedef int (*API_GetBlockJacobianStruct_t)(int sim, int block, int* equations, int* variables,
                                                unsigned char* kinds);
    typedef int (*API_GetEquationInfo_t)(int sim, int equation, char* name, double* lower, double* upper, int* out1,
                                         int* out2, int* out3, int* out4, int* sense);
    // The equation's non-zero numbers (1-based, engine-wide), malloc'ed; the
    // caller frees them with free().
    typedef int* (*API_GetEquationNameAndIncidentNonZeroInfo_t)(int sim, int equation, char* name, int* count,
                                                                unsigned char* flag, const char* blockName);
    typedef int (*API_GetVariableInfo_t)(int sim, int variable, char* name, double* value, int* kind, int* out1,
                                         int* out2);
    typedef int (*API_GetVariableDouble_t)(int sim, int variable, double* value);
    typedef int (*API_GetVariableDescription_t)(int sim, int variable, char* text);
    typedef int (*API_GetBlockPortInfo_t)(int sim, int block, int port, char* name, int* direction, int* count);
    typedef int (*API_GetBlockPortVariableInfo_t)(int sim, int block, int port, int count, char* names, int* indices);
    typedef int (*API_GetBlockParameterAccess_t)(int sim, int block, int parameter, int* access);
    typedef int (*API_GetBlockParameterInfo_t)(int sim, int block, int parameter, char* name, ZeqaValue* value,
                                               char* text, int* out);
    typedef int (*API_PutBlockParameterValueByName_t)(int sim, const char* block, const char* parameter,
                                                      const ZeqaValue* value);
    typedef int (*API_PutVariableValue_t)(int sim, int variable, double value);
    typedef int (*API_PutVariableSpec_t)(int sim, int variable, int spec);
    typedef int (*API_GetDoubles_t)(int sim, double* values);
    typedef int (*API_EvaluateSensitivityCalcs_t)(int sim, const ZeqaValue* inputs, const ZeqaValue* outputs,
                                                  ZeqaValue* result);
    typedef const char* (*API_Solve_t)(int sim, int* status);
    // Bound, not called.
    typedef int (*API_Unused_t)(void);

#ifdef __cplusplus
}
#endif
