// A small real program for the ATmega32U4 to write into the simulated device:
// it blinks the LED on PC7.
#include <avr/io.h>
#include <util/delay.h>

int main(void) {
    DDRC |= _BV(PC7);
    for (;;) {
        PORTC ^= _BV(PC7);
        _delay_ms(500);
    }
}
