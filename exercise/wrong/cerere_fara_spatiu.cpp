// Diagonala: o rezolvare gresita. Scrie cererea ordinului fara spatiul de la sfarsit.
// Se citeste ordinul n (cel mult 10) al unei matrice patratice si elementele
// ei, linie cu linie. Se afiseaza daca elementele de pe diagonala secundara
// (DP) sunt toate 1, niciunul 1 sau doar unele, si daca celelalte elemente
// sunt toate 0, niciunul 0 sau doar unele.
#include <iostream>
using namespace std;

int main()
{
    int a[10][10], n, i, j, k = 0, h = 0;
    cout << "Matricea patratica de ordin";
    cin >> n;
    for (i = 0; i < n; i++)
        for (j = 0; j < n; j++) {
            cout << "a[" << i + 1 << "][" << j + 1 << "]=";
            cin >> a[i][j];
        }
    // k: cate elemente de pe DP sunt 1; h: cate dintre celelalte sunt 0
    for (i = 0; i < n; i++)
        for (j = 0; j < n; j++)
            if (j == n - 1 - i) {
                if (a[i][j] == 1)
                    k++;
            } else if (a[i][j] == 0)
                h++;
    if (k == 0)
        cout << "Toate elementele de pe DP sunt diferite de 1" << endl;
    else if (k == n)
        cout << "Toate elementele de pe DP au valoarea 1" << endl;
    else
        cout << "DP nu are toate elemente egale cu 1" << endl;
    if (h == 0)
        cout << "Restul elementelor sunt diferite de 0" << endl;
    else if (h >= n * n - n)
        cout << "Restul elementelor au valoarea 0" << endl;
    else
        cout << "Restul elementelor au si valori diferite de 0";
    return 0;
}
