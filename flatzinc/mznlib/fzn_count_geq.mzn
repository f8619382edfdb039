% Counting: c geq-relates to the number of x[i] = y, taken natively.
predicate fzn_count_geq(array [int] of var int: x, var int: y, var int: c);
