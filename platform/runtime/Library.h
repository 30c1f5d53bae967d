// Run-time loading of a shared library by name and lookup of its functions.
#pragma once

#include <string>

namespace rt {

// The platform's file name of a library: "smbus" -> "libsmbus.so".
std::string LibraryFileName(const std::string& name);

// Opens a library: the search folder (the program's own folder unless a test set another) first,
// then the system's library search path, never the current directory. On failure returns null
// and sets error; a library whose file is in none of those places gives a description holding
// "file not found" (in any language of the user); a file that is there but cannot load gives the
// loader's own message.
void* OpenLibrary(const std::string& name, std::string& error);
// Looks up a function; on failure returns null and sets error.
void* FindFunction(void* library, const std::string& function, std::string& error);
void CloseLibrary(void* library);

// The folder of the running program.
std::string ProgramFolder();

// Tests point the search folder elsewhere and may switch the system path off.
void SetLibrarySearch(const std::string& folder, bool useSystemPath);
void ResetLibrarySearch();

}  // namespace rt
