// The program's own texts, byte for byte, as the tests expect them.
#pragma once

#include "matrix.h"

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

// The largest order, as the program states it, and an order refused as too
// large, so that a test of the refusal goes on refusing whatever the largest.
inline const std::string largest = std::to_string(largestOrder);
inline const std::string aboveLargest = std::to_string(largestOrder + 1);
inline std::string tooLarge(const std::string &given)
{
    return "diagonala: ordinul: prea mare (cel mult " + largest + "): " + given + "\n";
}

// The line that names an argument the program does not know, as shown.
inline std::string unknown(const std::string &shown)
{
    return "diagonala: argument necunoscut: " + shown + " (vezi diagonala --help)\n";
}

// The --help text; the editing keys are named only where they work.
inline std::string help(bool editingKeys)
{
    return std::string(
               "Utilizare: diagonala [--explain | --help | --steps | --version]\n"
               "\n"
               "Cere ordinul n al unei matrice patratice (cel mult " +
               largest +
               ") si cele n*n\n"
               "elemente, rand cu rand, apoi raspunde in doua randuri:\n"
               "  - daca elementele de pe diagonala secundara (DP) sunt toate 1,\n"
               "    niciunul 1 sau doar unele;\n"
               "  - daca celelalte elemente sunt toate 0, niciunul 0 sau doar unele.\n"
               "DP este numele dat aici diagonalei secundare.\n"
               "\n"
               "Cu --explain, inainte de verdicte deseneaza matricea, cu elementele de pe DP\n"
               "intre paranteze drepte; la un terminal cu culori, verde e ce cer verdictele\n"
               "(1 pe DP, 0 in rest), rosu ce nu.\n"
               "\n"
               "Cu --steps, inainte de verdicte scrie trecerea prin matrice, element cu\n"
               "element: daca e pe DP, ce adauga la k (cei de 1 de pe DP) sau la h (cei de\n"
               "0 din rest) si cat sunt k si h dupa el; apoi comparatiile care aleg fiecare\n"
               "verdict. De exemplu, pentru o matrice de ordin 1 cu elementul 1:\n"
               "  a[1][1]=1: pe DP, este 1, k creste: k=1 h=0\n"
               "  k == 0: 1 == 0, nu\n"
               "  k == n: 1 == 1, da\n"
               "\n"
               "Numerele sunt intregi zecimale pe 32 de biti (semn optional, fara punct),\n"
               "despartite de spatii, taburi sau randuri noi. Un numar gresit, un ordin\n"
               "peste " +
               largest +
               " sau o intrare care se termina prea devreme sunt semnalate pe un\n"
               "rand la iesirea standard de erori. La terminal, dupa un raspuns gresit,\n"
               "intrebarea se pune din nou, iar un rand cu un raspuns gresit se ia inapoi\n"
               "intreg: scrieti randul din nou.\n"
               "\n") +
           (editingKeys ? "La terminal, sagetile stanga si dreapta, Home si End editeaza randul;\n"
                          "sagetile sus si jos aduc inapoi randurile scrise mai devreme.\n"
                        : "") +
           "Ctrl-D pe un rand gol (pe Windows Ctrl-Z, apoi Enter) incheie intrarea;\n"
           "Ctrl-C opreste programul.\n"
           "Pe Windows, intr-o fereastra deschisa doar pentru program (dublu clic),\n"
           "programul asteapta Enter la sfarsit, ca fereastra sa nu se inchida.\n"
           "\n"
           "Codul de iesire:\n"
           "  0  ambele verdicte au fost scrise, ori textul --help sau --version\n"
           "  1  intrarea a fost refuzata, nu a putut fi citita sau s-a terminat\n"
           "     prea devreme, ori iesirea standard nu a putut fi scrisa\n"
           "  130  Ctrl-C a oprit programul\n";
}

} // namespace texts
