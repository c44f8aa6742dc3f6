// Linked with every object of the core libraries (see WingnoteLayers.cmake); never run.
int main()
{
    return 0;
}
