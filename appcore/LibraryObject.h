// The application object holds some objects of the libraries above it
// through a declaration of their class alone: such a pointer carries the
// deleter of the library that made it, where the class is complete.
#pragma once

#include <memory>

template <class T>
using LibraryObject = std::unique_ptr<T, void (*)(T*)>;

// A new T for such a holder, made (and so ended) by the library that defines
// T: the call site is where the class is complete.
template <class T>
LibraryObject<T> MakeLibraryObject()
{
    return LibraryObject<T>(new T(), [](T* p) { std::default_delete<T>()(p); });
}
