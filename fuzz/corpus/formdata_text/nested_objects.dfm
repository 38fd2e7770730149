object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
object o: TPanel
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
end
