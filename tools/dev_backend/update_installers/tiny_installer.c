/* The smallest Windows program there is: the local backend's stand-in for an update installer.
   It only has to be a valid PE file that can carry an Authenticode signature. */
void start(void) {}
