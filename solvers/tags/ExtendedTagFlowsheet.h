// The extended-name form of the engine's flowsheet files. The engine writes
// Result.flo and Resul%03d.flo with the short codes of its matrix names; a
// model that uses extended tags opens them with the extended-name reader,
// so after each case the run writes them again under the planner's long
// names: submodels by their long names, blenders "B:" and their product's
// long name, streams and utilities by their long names, tags cut at 20
// characters. A long name that would turn a unit into a blender (a leading
// "B"), or that another tag of its kind already took, stays short.
#pragma once

#include "platform/afx/String.h"

#include <string>
#include <string_view>

class IExtendedTagLookup;

// The extended-name text of a short-name result file; FALSE (out untouched)
// for a text that is not one: unreadable, periodic, or already extended.
bool ExtendedNameFlowsheetText(std::string_view shortText, IExtendedTagLookup& tags, std::string& out);

// Rewrites the file in place (whole, under a temporary name); a file that is
// missing or not a short-name result file is left alone. FALSE with the
// reason when the new text cannot be written.
bool WriteExtendedNameFlowsheet(const CString& path, IExtendedTagLookup& tags, CString& error);
