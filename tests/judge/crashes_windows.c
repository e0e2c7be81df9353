/* Windows: ended by an access violation. */
int main(void)
{
    *(volatile int *)0 = 1;
    return 0;
}
