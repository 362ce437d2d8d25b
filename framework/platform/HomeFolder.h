#pragma once

#include <juce_core/juce_core.h>

namespace vorn
{

/** The user's home folder, which the documents, settings and trash folders are found under: $HOME when
    it is an absolute path, else the account's home from the password database. An empty HOME would put
    them at the root of the file system, a relative one under whatever folder the host runs in. An empty
    File when neither gives an absolute path: then there is no home, and nothing is to be written under
    it. Nothing here creates anything on disk. */
juce::File userHomeFolder();

/** The rule above for a given value of HOME (nullptr: unset) and the account's home ("" when the password
    database has none). */
juce::File chooseHomeFolder (const char* homeVariable, const juce::String& accountHome);

/** The current account's home from the password database, "" when it has no entry. */
juce::String accountHomeFolder();

} // namespace vorn
