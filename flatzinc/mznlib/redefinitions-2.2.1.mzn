% Power with a constant exponent, taken natively.
predicate int_pow_fixed(var int: x, int: y, var int: z);
