#include "app/LogManager.h"

int KaldrexMain()
{
    LOG(INFO, "Starting Kaldrex...");
    return 0;
}
