// The game's entry point; everything else lives in the kaldrex_core library.
int KaldrexMain();

int main()
{
    return KaldrexMain();
}
