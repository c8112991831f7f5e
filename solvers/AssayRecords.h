// The plain records the assay export hands to the outside integration
// wrapper: logical crude units with their tower sections, crudes with their
// purchase limits and prices, cuts and cut properties. A list owns nothing:
// the code that adds a record deletes it. 1e30 means that no value was given.
#pragma once

#include <string>
#include <vector>

inline constexpr double kAssayNoValue = 1e30;

// The common head of the named records.
struct AssayItem
{
    std::string name;
    std::string description;
    std::vector<std::string>* tags = nullptr; // the model tables the item was read from
};

// One value read from a table cell.
struct AssayValueItem
{
    AssayItem head;
    double value = kAssayNoValue;
    std::string text;
};

// A section with one value and a list of values.
struct AssayValueList
{
    AssayItem head;
    double value = kAssayNoValue;
    std::vector<AssayValueItem*> items;
};

// FIX, IPRICE, MAX, MIN and COST of a crude's purchase row.
struct AssayValues
{
    double fix = kAssayNoValue;
    double iprice = kAssayNoValue;
    double max = kAssayNoValue;
    double min = kAssayNoValue;
    double cost = kAssayNoValue;
};

struct AssayProperty
{
    std::string name; // the property's tag
    std::string description;
    double value = kAssayNoValue;
    std::string text;
};

struct AssayCut
{
    AssayItem head; // name: the cut's tag
    std::vector<AssayProperty*> properties;
};

struct AssayCrude
{
    AssayItem head;
    std::vector<AssayValueItem*> extraValues; // the purchase row's other columns
    int reserved = 999;
    AssayValues limits;
    int group = -1;      // the GROUP column
    bool liquid = false; // the LIQ column equals 1
    std::vector<AssayCut*> cuts;
};

struct AssayCrudeUnit
{
    AssayItem head;
    AssayValueList atmosphericTower;
    AssayValueList vacuumTower;
    std::string model; // the model the unit belongs to
    std::vector<AssayCrude*> crudes;
};

// Two lists the purchase-table reader collects crudes in.
struct AssayListPair
{
    std::vector<void*> first;
    std::vector<void*> second;
};
