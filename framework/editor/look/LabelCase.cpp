/*
 * Lower-cases label text word by word, splitting only on the space character, so tabs or other
 * whitespace stay inside a word. A word keeps its case when it is one of the listed units or its
 * letters alone form a short all-capital run. For example, "Gain dB" becomes "gain dB", "A/B"
 * stays as it is, "OFFSET" becomes "offset" and "-6" passes through unchanged.
 */
#include "LabelCase.h"

namespace vorn
{

namespace
{
bool keepsItsCase (const juce::String& word)
{
    for (auto* unit : { "dB", "Hz", "kHz", "dBTP", "LUFS", "LU" })
        if (word == unit)
            return true;

    const auto letters = word.retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The check ignores digits and punctuation, so "3D" keeps its case while a word with no
    // letters at all fails the length test.
    return letters.length() >= 1 && letters.length() <= 4 && letters == letters.toUpperCase();
}
} // namespace

juce::String toLabelCase (const juce::String& text)
{
    juce::String result;
    juce::String word;

    const auto flushWord = [&]
    {
        result << (keepsItsCase (word) ? word : word.toLowerCase());
        word.clear();
    };

    for (auto c : text)
    {
        if (c == ' ')
        {
            flushWord();
            result << ' ';
        }
        else
        {
            word << juce::String::charToString (c);
        }
    }

    flushWord();
    return result;
}

} // namespace vorn
