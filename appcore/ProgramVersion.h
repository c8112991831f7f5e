// Version texts: numbers separated by points ("12.0.345", "12.0.1.345").
// The major number is the text before the first point, the minor number the
// text between the first and the last point, the build the text after the
// last point, each read as an integer the way atoi reads it (so the minor
// number of "12.0.1.345" is 0, the integer part of "0.1").
#pragma once

#include "platform/afx/String.h"

// The version the programs give the files they write, model files among
// them. Readers convert what a file of an older version holds, so it is the
// version of the formats the programs write, never below a version they read.
constexpr const char kProgramVersionNumbers[] = "18.2.0";

int ParseVersionMajor(const CString& text); // 0 when the text holds no point
int ParseVersionMinor(const CString& text);
int ParseVersionBuild(const CString& text);
// 1 when a is newer, -1 when older, 0 when equal: majors, then minors, then builds.
int CompareVersions(const CString& a, const CString& b);
