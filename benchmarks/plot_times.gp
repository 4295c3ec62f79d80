# The time a sort takes against the count, every instruction-set path beside its ceiling, on
# log-log axes: gnuplot -e "data='curve.txt'; output='sort_times.svg'" plot_times.gp, with the
# lines that intsort_path_fractions --curve prints. The processor's name is on its first line.
set terminal svg size 800,520 dynamic font "sans,12" background "white"
set output output
set logscale xy
set format x "10^{%T}"
set format y "10^{%T}"
set xlabel "values sorted"
set ylabel "seconds"
set key top left noenhanced
set grid
processor = system("sed -n 's/^# processor: //p' " . data)
set title "exchange_sort: each path against its ceiling, " . processor noenhanced
paths = system("grep -v '^#' " . data . " | cut -d' ' -f1 | uniq | tr '\\n' ' '")
plot for [i = 1:words(paths)] \
       sprintf("< grep '^%s ' %s", word(paths, i), data) using 2:3 with linespoints lw 2 pt 7 \
         linecolor i title word(paths, i), \
     for [i = 1:words(paths)] \
       sprintf("< grep '^%s ' %s", word(paths, i), data) using 2:4 with lines dashtype 2 \
         linecolor i title word(paths, i) . " ceiling"
