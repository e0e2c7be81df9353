// The program's own texts, byte for byte, as the tests expect them.
#pragma once

#include <string>

namespace texts
{

inline const std::string order = "Matricea patratica de ordin ";
inline const std::string allOne = "Toate elementele de pe DP au valoarea 1\n";
inline const std::string noneOne = "Toate elementele de pe DP sunt diferite de 1\n";
inline const std::string someOne = "DP nu are toate elemente egale cu 1\n";
inline const std::string allZero = "Restul elementelor au valoarea 0\n";
inline const std::string noneZero = "Restul elementelor sunt diferite de 0\n";
// Scripts get this one without a line break; a terminal gets one after it.
inline const std::string someZero = "Restul elementelor au si valori diferite de 0";

} // namespace texts
