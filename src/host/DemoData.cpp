#include "host/DemoData.h"
