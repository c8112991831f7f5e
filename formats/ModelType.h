// The model types (setting "ModelType"), as the model file stores them, the
// parameter block hands them to the engine and the results store keeps them
// (ModelTypeID). A periodic model solves several periods at once; a global
// model joins local models. Code asks IsPeriodicModelType/IsGlobalModelType
// (or the model's IsPeriodic/IsGlobal) instead of comparing numbers.
#pragma once

enum QuorModelType : int
{
    MODELTYPE_STANDARD = 0,
    MODELTYPE_PERIODIC = 1,
    MODELTYPE_GLOBAL = 2,
    MODELTYPE_GLOBAL_PERIODIC = 3,
};

// The number of model types; a stored value from 0 to kModelTypeCount - 1 is known.
inline constexpr int kModelTypeCount = 4;

constexpr bool IsKnownModelType(int type)
{
    return type >= MODELTYPE_STANDARD && type < kModelTypeCount;
}

// Periodic and global periodic models.
constexpr bool IsPeriodicModelType(int type)
{
    return type == MODELTYPE_PERIODIC || type == MODELTYPE_GLOBAL_PERIODIC;
}

// Global and global periodic models.
constexpr bool IsGlobalModelType(int type)
{
    return type == MODELTYPE_GLOBAL || type == MODELTYPE_GLOBAL_PERIODIC;
}

// "Standard", "Periodic", "Global", "Global Periodic"; "" for an unknown type.
constexpr const char* ModelTypeText(int type)
{
    switch (type)
    {
    case MODELTYPE_STANDARD: return "Standard";
    case MODELTYPE_PERIODIC: return "Periodic";
    case MODELTYPE_GLOBAL: return "Global";
    case MODELTYPE_GLOBAL_PERIODIC: return "Global Periodic";
    default: return "";
    }
}
